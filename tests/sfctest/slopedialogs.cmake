# The slope dialogs on real windows from the plug-in's resource script, driven
# by the dialog test driver over the stand-in host's drawing.
if(WIN32)
    sfc_add_test(slope_dialog_tests
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/SlopeDialogTests.cpp
                ${CMAKE_CURRENT_LIST_DIR}/RateTreeDialogTests.cpp
                ${CMAKE_SOURCE_DIR}/source/sfctest/res/sfctest.rc
        LIBS slopedialogs afx_test_driver)
    target_include_directories(slope_dialog_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/sds)
    # Focus and activation are the desktop's: no other window test may run alongside.
    set_tests_properties(slope_dialog_tests PROPERTIES RUN_SERIAL TRUE)
endif()

# The new take-off object dialogs and the object properties dialog, the same way.
if(WIN32)
    sfc_add_test(object_dialog_tests
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/InsertObjectDialogTests.cpp
                ${CMAKE_CURRENT_LIST_DIR}/ObjectPropertiesDialogTests.cpp
                ${CMAKE_SOURCE_DIR}/source/sfctest/TakeoffCommands.cpp
                ${CMAKE_SOURCE_DIR}/source/sfctest/res/sfctest.rc
        LIBS objectdialogs exportdialog afx_test_driver)
    target_include_directories(object_dialog_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/tests/sds)
    set_tests_properties(object_dialog_tests PROPERTIES RUN_SERIAL TRUE RESOURCE_LOCK appdata)
endif()

# The clone dialog, the same way.
if(WIN32)
    sfc_add_test(clone_dialog_tests
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/CloneDialogTests.cpp
                ${CMAKE_SOURCE_DIR}/source/sfctest/res/sfctest.rc
        LIBS objectdialogs afx_test_driver)
    target_include_directories(clone_dialog_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/tests/sds)
    set_tests_properties(clone_dialog_tests PROPERTIES RUN_SERIAL TRUE)
endif()
