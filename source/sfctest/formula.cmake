# formula: the measure formula evaluator and the allowed-character sets of the
# number boxes. No windows, so it also builds and is tested natively.
add_library(formula STATIC
    ${CMAKE_CURRENT_LIST_DIR}/FormulaEvaluator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CharCheck.cpp)
target_include_directories(formula PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(formula PUBLIC afxvalue)

# numericfilter: the number-box filters, on the framework's edit control.
if(WIN32)
    add_library(numericfilter STATIC ${CMAKE_CURRENT_LIST_DIR}/NumericFilter.cpp)
    target_link_libraries(numericfilter PUBLIC formula afx)
endif()
