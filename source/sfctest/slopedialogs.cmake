# slopedialogs: the slope coefficient and slope rate tree dialogs, shared by
# the plug-in and the dialog tests (which bring the resource script).
if(WIN32)
    add_library(slopedialogs STATIC
        ${CMAKE_CURRENT_LIST_DIR}/dialogs/DialogServices.cpp
        ${CMAKE_CURRENT_LIST_DIR}/dialogs/GradientRateDlg.cpp
        ${CMAKE_CURRENT_LIST_DIR}/dialogs/GradientRatesTreeDlg.cpp)
    target_include_directories(slopedialogs PUBLIC ${CMAKE_CURRENT_LIST_DIR}/dialogs)
    target_link_libraries(slopedialogs PUBLIC dialogs takeoffrecords numericfilter afx)
endif()
