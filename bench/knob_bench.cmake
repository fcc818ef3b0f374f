# The live knob faces: one re-render of a face at every knob size and editor scale, the cached
# blit, and the zone ring drawn each frame.
add_executable(knob_bench ${CMAKE_CURRENT_LIST_DIR}/knob_bench.cpp)
target_link_libraries(knob_bench PRIVATE tq_editor tq_warnings benchmark::benchmark)
