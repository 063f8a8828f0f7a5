# The measure formula evaluator and the allowed-character sets (windowless).
sfc_add_test(formula_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/FormulaEvaluatorTests.cpp
            ${CMAKE_CURRENT_LIST_DIR}/CharCheckTests.cpp
    LIBS formula)

# The number-box filters, on real edit controls under wine.
if(WIN32)
    sfc_add_test(numericfilter_tests
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/NumericFilterTests.cpp
        LIBS numericfilter)
endif()
