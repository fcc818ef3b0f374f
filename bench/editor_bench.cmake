add_executable(editor_bench ${CMAKE_CURRENT_LIST_DIR}/editor_bench.cpp)
# The editor harness of the tests opens the editor the way a host does.
target_include_directories(editor_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/editor)
target_link_libraries(editor_bench PRIVATE tq_core tq_warnings benchmark::benchmark)
