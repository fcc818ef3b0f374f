# Whole process calls through the VST 3 interface of the built bundle, beside the bare engine on
# the same material, so the cost of the block processing, metering and side-chain path shows.
add_executable(plugin_bench ${CMAKE_CURRENT_LIST_DIR}/plugin_bench.cpp)
target_link_libraries(plugin_bench PRIVATE tq_testhost tq_engine tq_warnings benchmark::benchmark)
