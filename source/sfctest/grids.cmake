# programgrids: the plug-in's grids over the grid control (the common base and
# the extra-parameters grid), shared by the dialogs that host them.
if(WIN32)
    add_library(programgrids STATIC
        ${CMAKE_CURRENT_LIST_DIR}/grids/GridCtrl.cpp
        ${CMAKE_CURRENT_LIST_DIR}/grids/ExtraParametersGrid.cpp)
    target_include_directories(programgrids PUBLIC ${CMAKE_CURRENT_LIST_DIR}/grids)
    target_link_libraries(programgrids PUBLIC grid grid_themes takeoffrecords formula slopedialogs afx)
endif()
