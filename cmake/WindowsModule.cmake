# The Windows module: TalvernQuorvel.vst3/Contents/x86_64-win/TalvernQuorvel.vst3, a DLL that
# exports the factory and the loader's two entry points and nothing else.
set_target_properties(TalvernQuorvel PROPERTIES
  PREFIX ""
  SUFFIX ".vst3"
  OUTPUT_NAME TalvernQuorvel
  LIBRARY_OUTPUT_DIRECTORY ${TQ_BUNDLE_DIR}/Contents/x86_64-win)
target_sources(TalvernQuorvel PRIVATE ${PROJECT_SOURCE_DIR}/core/entry/exports.def)
# Exports come from the list alone, never from the static libraries linked in.
target_link_options(TalvernQuorvel PRIVATE -Wl,--exclude-all-symbols -Wl,--no-undefined)
