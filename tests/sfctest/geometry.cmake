# Plane geometry of picked figures (windowless).
sfc_add_test(geometry_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/GeometryTests.cpp ${CMAKE_CURRENT_LIST_DIR}/GeometryAgreementTests.cpp
    LIBS geometry)
