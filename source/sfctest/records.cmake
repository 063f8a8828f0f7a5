# precisionformat: numbers shown with a precision stored as text. No windows,
# so it also builds and is tested natively.
add_library(precisionformat STATIC ${CMAKE_CURRENT_LIST_DIR}/PrecisionFormat.cpp)
target_include_directories(precisionformat PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(precisionformat PUBLIC afxvalue)

# takeoffrecords: the take-off codes and the records kept in a drawing, with
# their storage; the plug-in and its tests link it.
if(WIN32)
    add_library(takeoffrecords STATIC
        ${CMAKE_CURRENT_LIST_DIR}/RecordItems.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ExtraParameterRecord.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ObjectRecord.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DescriptionRecord.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LayerRecord.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DocumentRecord.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TakeoffRecordStorage.cpp)
    target_include_directories(takeoffrecords PUBLIC ${CMAKE_CURRENT_LIST_DIR})
    target_link_libraries(takeoffrecords PUBLIC sds precisionformat)
endif()
