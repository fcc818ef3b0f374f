# Reads the Windows module's PE tables with objdump -p: it must export exactly GetPluginFactory,
# InitDll and ExitDll, and import from Windows' own DLLs only (no runtime DLL of the compiler),
# so that it loads on a bare Windows.
#   cmake -DOBJDUMP=... -DMODULE=... -P CheckWindowsModule.cmake
cmake_minimum_required(VERSION 3.25)
set(TQ_WINDOWS_SYSTEM_DLLS
  advapi32 bcrypt comctl32 comdlg32 dwmapi gdi32 imm32 kernel32 msimg32 msvcrt ole32 oleaut32
  opengl32 shell32 shlwapi user32 uxtheme version winmm wininet ws2_32)

execute_process(COMMAND ${OBJDUMP} -p ${MODULE} OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "objdump could not read ${MODULE}")
endif()
string(REPLACE "\n" ";" lines "${dump}")

set(exports "")
set(imports "")
set(inExportNames FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
    set(inExportNames TRUE)
  elseif(inExportNames AND line MATCHES "^[ \t]*\\[ *[0-9]+\\] (.+)$")
    list(APPEND exports "${CMAKE_MATCH_1}")
  elseif(inExportNames)
    set(inExportNames FALSE)
  endif()
  if(line MATCHES "^[ \t]*DLL Name: (.+)$")
    string(TOLOWER "${CMAKE_MATCH_1}" dll)
    list(APPEND imports "${dll}")
  endif()
endforeach()

list(SORT exports)
if(NOT exports STREQUAL "ExitDll;GetPluginFactory;InitDll")
  message(FATAL_ERROR "The module exports '${exports}', not exactly ExitDll, GetPluginFactory and InitDll")
endif()
if(NOT imports)
  message(FATAL_ERROR "No import table found in ${MODULE}")
endif()
foreach(dll IN LISTS imports)
  string(REGEX REPLACE "\\.dll$" "" name "${dll}")
  if(NOT name IN_LIST TQ_WINDOWS_SYSTEM_DLLS)
    message(FATAL_ERROR "The module needs ${dll}, which is not one of Windows' own DLLs")
  endif()
endforeach()
message(STATUS "Exports: ${exports}; imports: ${imports}")
