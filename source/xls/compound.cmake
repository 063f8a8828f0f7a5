# xls_compound: the compound file container and the block file under it (no windows).
add_library(xls_compound STATIC
    ${CMAKE_CURRENT_LIST_DIR}/BlockFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CompoundDocumentImages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CompoundDocumentTables.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CompoundDocumentDirectory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CompoundDocument.cpp)
target_include_directories(xls_compound PUBLIC ${CMAKE_CURRENT_LIST_DIR})
# The code page and its case folding come from the windowless value types.
target_link_libraries(xls_compound PUBLIC afxvalue)
