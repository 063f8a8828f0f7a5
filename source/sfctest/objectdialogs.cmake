# objectdialogs: the new take-off object dialogs and the object properties
# dialog, with the extra-parameter panel they share; the plug-in and the
# dialog tests (which bring the resource script) link it.
if(WIN32)
    add_library(objectdialogs STATIC
        ${CMAKE_CURRENT_LIST_DIR}/dialogs/ExtraParametersPanel.cpp
        ${CMAKE_CURRENT_LIST_DIR}/dialogs/ObjectNamesInUse.cpp
        ${CMAKE_CURRENT_LIST_DIR}/dialogs/InsertObjectDlg.cpp
        ${CMAKE_CURRENT_LIST_DIR}/dialogs/ObjectPropertiesDlg.cpp)
    target_include_directories(objectdialogs PUBLIC ${CMAKE_CURRENT_LIST_DIR}/dialogs)
    target_link_libraries(objectdialogs PUBLIC programgrids slopedialogs takeoffcore formula numericfilter)
endif()
