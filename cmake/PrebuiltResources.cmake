# The Windows build embeds the artwork that the build machine's tree drew and turned into byte
# arrays: the generator runs on the build machine, and its sources are the same for every target.
if(NOT TQ_PREBUILT_IMAGE_SOURCES_DIR OR NOT EXISTS ${TQ_PREBUILT_IMAGE_SOURCES_DIR}/EmbeddedImageTable.cpp)
  message(FATAL_ERROR "TQ_PREBUILT_IMAGE_SOURCES_DIR must name the build machine's resources/generated folder")
endif()
file(GLOB TQ_EMBED_SOURCES CONFIGURE_DEPENDS ${TQ_PREBUILT_IMAGE_SOURCES_DIR}/*.cpp)
add_library(tq_resources STATIC ${TQ_EMBED_SOURCES})
target_include_directories(tq_resources PUBLIC ${PROJECT_SOURCE_DIR})
set_source_files_properties(${TQ_EMBED_SOURCES} PROPERTIES COMPILE_OPTIONS "-O0;-g0")
