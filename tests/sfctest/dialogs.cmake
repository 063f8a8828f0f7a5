# The dialogs' drawing helpers and controls.
if(WIN32)
    # Colour maths, the off-screen buffer, scoped pen and brush, the image
    # painter: GDI on memory DCs.
    sfc_add_test(dialog_drawing_tests
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialogs/ColorHlsTests.cpp
                ${CMAKE_CURRENT_LIST_DIR}/dialogs/DrawingHelpersTests.cpp
                ${CMAKE_CURRENT_LIST_DIR}/dialogs/PJAImageTests.cpp
        LIBS dialogs)

    # The XP button and the picture buttons on a test dialog, with the
    # plug-in's strips and tip texts.
    sfc_add_test(dialog_button_tests
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialogs/ButtonsDialogTests.cpp
                ${CMAKE_CURRENT_LIST_DIR}/dialogs/ButtonsTest.rc
                ${CMAKE_SOURCE_DIR}/source/sfctest/res/sfctest.rc
        LIBS dialogs afx_test_driver)
    target_include_directories(dialog_button_tests PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/dialogs ${CMAKE_SOURCE_DIR}/source/sfctest/res)
    # The plug-in's strips and tips are also read from its DLL.
    add_dependencies(dialog_button_tests sfctest)
    # Its hover tests move the one cursor of the desktop: nothing else runs meanwhile.
    set_tests_properties(dialog_button_tests PROPERTIES RUN_SERIAL TRUE)
endif()
