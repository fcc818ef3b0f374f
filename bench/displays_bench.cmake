# The faceplate's live displays, each on its own and in whole editor frames, on the real layout
# and images (through the editor harness of the tests).
add_executable(displays_bench ${CMAKE_CURRENT_LIST_DIR}/displays_bench.cpp)
target_include_directories(displays_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/editor)
target_link_libraries(displays_bench PRIVATE tq_core tq_warnings benchmark::benchmark)
if(TARGET tq_resources)
  target_link_libraries(displays_bench PRIVATE tq_resources)
endif()
