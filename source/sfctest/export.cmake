# exportxml: the XML form of an export, windowless (native and under wine).
add_library(exportxml STATIC ${CMAKE_CURRENT_LIST_DIR}/export/ExportXml.cpp)
target_include_directories(exportxml PUBLIC ${CMAKE_CURRENT_LIST_DIR}/export)
target_link_libraries(exportxml PUBLIC markup afxvalue)

# exportrows: the export rows and the operations on them, windowless (native
# and under wine).
add_library(exportrows STATIC ${CMAKE_CURRENT_LIST_DIR}/export/ExportRows.cpp)
target_include_directories(exportrows PUBLIC ${CMAKE_CURRENT_LIST_DIR}/export PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(exportrows PUBLIC afxvalue)

# exportfiles: whole files written beside their target and swapped in.
if(WIN32)
    add_library(exportfiles STATIC ${CMAKE_CURRENT_LIST_DIR}/export/ReplacingFileWriter.cpp)
    target_include_directories(exportfiles PUBLIC ${CMAKE_CURRENT_LIST_DIR}/export)
    target_link_libraries(exportfiles PUBLIC afxvalue)
endif()

# exportdialog: the export dialog and its grid.
if(WIN32)
    add_library(exportdialog STATIC
        ${CMAKE_CURRENT_LIST_DIR}/export/ExportGrid.cpp
        ${CMAKE_CURRENT_LIST_DIR}/export/ExportDlg.cpp)
    target_include_directories(exportdialog PUBLIC ${CMAKE_CURRENT_LIST_DIR}/export)
    target_link_libraries(exportdialog PUBLIC exportrows exportxml exportfiles programgrids grid dialogs takeoffcore afx)
endif()
