# Fails when a folder includes a layer above it. The arrows point one way:
# engine <- core <- editor; the framework knows nothing of engine, core, editor or resources.
set(TQ_RULES
  "engine|core/|editor/|resources/|framework/"
  "framework|core/|editor/|engine/|resources/"
  "core|editor/|resources/")
set(TQ_FAILURES "")
foreach(rule IN LISTS TQ_RULES)
  string(REPLACE "|" ";" parts "${rule}")
  list(POP_FRONT parts folder)
  file(GLOB_RECURSE sources "${TQ_SOURCE_DIR}/${folder}/*.h" "${TQ_SOURCE_DIR}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      foreach(forbidden IN LISTS parts)
        if(line MATCHES "\"${forbidden}")
          file(RELATIVE_PATH relative "${TQ_SOURCE_DIR}" "${source}")
          string(APPEND TQ_FAILURES "\n  ${relative}: ${line}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()
if(TQ_FAILURES)
  message(FATAL_ERROR "Includes against the layering:${TQ_FAILURES}")
endif()
message(STATUS "Layering: no include points up a layer")
