# Sources with a platform body: a file Name.cpp holds the Linux body of its functions and a file
# NameWin32.cpp beside it the Windows one. Some files exist for Linux alone (the X11 window, its
# OpenGL presentation and the host run loop) and have no Windows sibling.
set(TQ_LINUX_ONLY_SOURCE_REGEX "/(X11[^/]*|Glx[^/]*|XImagePresenter|RunLoop[^/]*)\\.cpp$")

# Turns the list variable `var` (absolute paths) into the sources of the platform being built:
# on Windows each source with a Win32 sibling becomes that sibling and the Linux-only ones go;
# elsewhere the Win32 files go.
function(tq_select_platform_sources var)
  set(selected)
  foreach(source IN LISTS ${var})
    if(source MATCHES "Win32\\.cpp$")
      if(WIN32)
        list(APPEND selected ${source})
      endif()
    elseif(WIN32)
      string(REGEX REPLACE "\\.cpp$" "Win32.cpp" sibling "${source}")
      if(EXISTS "${sibling}")
        list(APPEND selected ${sibling})
      elseif(NOT source MATCHES "${TQ_LINUX_ONLY_SOURCE_REGEX}")
        list(APPEND selected ${source})
      endif()
    else()
      list(APPEND selected ${source})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES selected)
  set(${var} ${selected} PARENT_SCOPE)
endfunction()
