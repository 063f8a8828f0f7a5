# formula: the measure formula evaluator and the allowed-character sets of the
# number boxes. No windows, so it also builds and is tested natively.
add_library(formula STATIC
    ${CMAKE_CURRENT_LIST_DIR}/FormulaEvaluator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CharCheck.cpp)
target_include_directories(formula PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(formula PUBLIC afxvalue)
