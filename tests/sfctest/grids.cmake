# The program's grids on real dialogs from a test resource script.
if(WIN32)
    sfc_add_test(program_grid_tests
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/grids/GridCtrlTests.cpp
                ${CMAKE_CURRENT_LIST_DIR}/grids/ExtraParametersGridTests.cpp
                ${CMAKE_CURRENT_LIST_DIR}/grids/GridsTest.rc
                ${CMAKE_SOURCE_DIR}/source/sfctest/res/sfctest.rc
        LIBS programgrids afx_test_driver)
    target_include_directories(program_grid_tests PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/grids ${CMAKE_SOURCE_DIR}/source/sfctest/res)
    # Focus and mouse are the desktop's: no other window test may run alongside.
    set_tests_properties(program_grid_tests PROPERTIES RUN_SERIAL TRUE)
endif()
