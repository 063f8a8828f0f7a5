# The plug-in DLL as the host meets it.
if(WIN32)
    sfc_add_test(sfctest_app_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/SfcTestAppTests.cpp LIBS sdshost)
    add_dependencies(sfctest_app_tests sfctest sfctest_recording)
    target_include_directories(sfctest_app_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
    # the application-data folder is the prefix's one setting
    set_tests_properties(sfctest_app_tests PROPERTIES RESOURCE_LOCK appdata)

    # The same application with a worker that writes which operation it was
    # asked for: the binding of each command name to its operation shows.
    add_library(sfctest_recording SHARED
        ${CMAKE_SOURCE_DIR}/source/sfctest/SfcTestApp.cpp
        ${CMAKE_CURRENT_LIST_DIR}/RecordingTakeoffCommands.cpp
        ${CMAKE_SOURCE_DIR}/source/sfctest/res/sfctest.rc)
    set_target_properties(sfctest_recording PROPERTIES PREFIX "")
    target_include_directories(sfctest_recording PRIVATE ${CMAKE_SOURCE_DIR}/source/sfctest)
    target_link_libraries(sfctest_recording PRIVATE sfcconfig sds formula takeoffrecords dialogs slopedialogs)
endif()

# A runner script played against the plug-in from the build's bin folder;
# FIXTURES_SETUP / FIXTURES_REQUIRED pass through to the ctest entry.
function(sfctest_add_script_test name script)
    cmake_parse_arguments(S "" "FIXTURES_SETUP;FIXTURES_REQUIRED" "" ${ARGN})
    add_test(NAME ${name} COMMAND sdsrunner ${script})
    foreach(fixture IN ITEMS SETUP REQUIRED)
        if(S_FIXTURES_${fixture})
            set_tests_properties(${name} PROPERTIES FIXTURES_${fixture} ${S_FIXTURES_${fixture}})
        endif()
    endforeach()
    set_tests_properties(${name} PROPERTIES
        RESOURCE_LOCK appdata
        TIMEOUT 60
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
        FAIL_REGULAR_EXPRESSION "wine: Unhandled"
        ENVIRONMENT "LC_ALL=pl_PL.UTF-8")
endfunction()

# The main job's script, played by the runner against the plug-in, on the
# floor plan made afresh beside the runner (as scripts/run-main.sh does).
if(WIN32)
    add_test(NAME sfctest_floor_plan
        COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/samples/make_floor_plan.py floor-plan.dxf)
    set_tests_properties(sfctest_floor_plan PROPERTIES
        FIXTURES_SETUP floor_plan
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    # no export of an earlier run: the save dialog would ask to replace it
    add_test(NAME sfctest_floor_plan_export_clean
        COMMAND ${CMAKE_COMMAND} -E rm -f ${CMAKE_BINARY_DIR}/bin/floor-plan-przedmiar.xml)
    set_tests_properties(sfctest_floor_plan_export_clean PROPERTIES FIXTURES_SETUP floor_plan)
    sfctest_add_script_test(sfctest_main_session ${CMAKE_SOURCE_DIR}/scripts/main-session.script
        FIXTURES_REQUIRED floor_plan FIXTURES_SETUP floor_plan_takeoff)
endif()

# The main job's saved drawing read back by ezdxf, its rooms against the plan's
# figures, and the take-off continued on it in a new session.
if(WIN32)
    add_test(NAME sfctest_floor_plan_takeoff
        COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/floor_plan_takeoff.py $<TARGET_FILE:sdsrunner>
                ${CMAKE_BINARY_DIR}/bin)
    set_tests_properties(sfctest_floor_plan_takeoff PROPERTIES
        FIXTURES_REQUIRED floor_plan_takeoff
        RESOURCE_LOCK appdata
        TIMEOUT 120
        FAIL_REGULAR_EXPRESSION "wine: Unhandled"
        ENVIRONMENT "LC_ALL=pl_PL.UTF-8")
endif()

if(WIN32)
    # The runner's dialog answers, on the plug-in's own dialogs.
    sfctest_add_script_test(sfctest_dialog_answers ${CMAKE_CURRENT_LIST_DIR}/dialog-answers.script)
    # The area-family commands played by the runner with the real dialogs.
    sfctest_add_script_test(sfctest_area_commands ${CMAKE_CURRENT_LIST_DIR}/area-commands.script)
    # The length, segment, marker and path surface commands played by the
    # runner with the real dialogs.
    sfctest_add_script_test(sfctest_linear_commands ${CMAKE_CURRENT_LIST_DIR}/linear-commands.script)
    # Copying take-off objects, played by the runner.
    sfctest_add_script_test(sfctest_copy_commands ${CMAKE_CURRENT_LIST_DIR}/copy-commands.script)
    # Cloning take-off objects, played by the runner with the real dialogs.
    sfctest_add_script_test(sfctest_clone_commands ${CMAKE_CURRENT_LIST_DIR}/clone-commands.script)
endif()

# Every host call of every take-off creator failing in turn: the drawing ends
# as before or as after a clean run, with no undo group or selection set open.
if(WIN32)
    add_test(NAME sfctest_host_failures
        COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/host_failures.py $<TARGET_FILE:sdsrunner>
                ${CMAKE_BINARY_DIR}/bin)
    set_tests_properties(sfctest_host_failures PROPERTIES
        RESOURCE_LOCK appdata
        TIMEOUT 1500
        FAIL_REGULAR_EXPRESSION "wine: Unhandled"
        ENVIRONMENT "LC_ALL=pl_PL.UTF-8")
endif()

# The export dialog played by the runner down to the file it writes, which
# xmllint and lxml then read back.
if(WIN32)
    # no file of an earlier run: the save dialog would ask to replace it
    add_test(NAME sfctest_export_commands_clean
        COMMAND ${CMAKE_COMMAND} -E rm -f ${CMAKE_BINARY_DIR}/bin/export-commands.xml)
    set_tests_properties(sfctest_export_commands_clean PROPERTIES FIXTURES_SETUP exported_xml_clean)
    sfctest_add_script_test(sfctest_export_commands ${CMAKE_CURRENT_LIST_DIR}/export-commands.script
        FIXTURES_SETUP exported_xml FIXTURES_REQUIRED exported_xml_clean)
    add_test(NAME sfctest_export_commands_file
        COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/export/check_exported_file.py
                ${CMAKE_BINARY_DIR}/bin/export-commands.xml)
    set_tests_properties(sfctest_export_commands_file PROPERTIES
        FIXTURES_REQUIRED exported_xml
        TIMEOUT 60)
endif()
