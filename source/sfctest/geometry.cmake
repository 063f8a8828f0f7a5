# geometry: plane geometry of picked figures. No windows, so it also builds
# and is tested natively; it needs only the vector header of the host library.
add_library(geometry STATIC ${CMAKE_CURRENT_LIST_DIR}/Geometry.cpp)
target_include_directories(geometry PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/../sds)
