# objectdialogs: the new take-off object dialogs, the object properties and clone
# dialogs, with the extra-parameter panel they share; the plug-in and the
# dialog tests (which bring the resource script) link it.
if(WIN32)
    add_library(objectdialogs STATIC
        ${CMAKE_CURRENT_LIST_DIR}/dialogs/ExtraParametersPanel.cpp
        ${CMAKE_CURRENT_LIST_DIR}/dialogs/ObjectNamesInUse.cpp
        ${CMAKE_CURRENT_LIST_DIR}/dialogs/InsertObjectDlg.cpp
        ${CMAKE_CURRENT_LIST_DIR}/dialogs/ObjectPropertiesDlg.cpp
        ${CMAKE_CURRENT_LIST_DIR}/dialogs/CloneDlg.cpp)
    target_include_directories(objectdialogs PUBLIC ${CMAKE_CURRENT_LIST_DIR}/dialogs)
    target_link_libraries(objectdialogs PUBLIC programgrids slopedialogs takeoffcore formula numericfilter)
endif()
