# Resource scripts: compiled by llvm-rc into .res files, whose bytes go into the executables
# as arrays that register themselves with platform/user before main.

find_program(QUELLOR_LLVM_RC NAMES llvm-rc llvm-rc-14 REQUIRED)
# llvm-rc preprocesses with clang; without one it would warn and carry on unpreprocessed.
find_program(QUELLOR_RC_CLANG NAMES clang clang-14 REQUIRED)

# quellor_resource_module(<target> <OBJECT|STATIC> MODULE <Program|ClassLibrary>
#                         SCRIPT <file.rc> [DEPENDS <files the script reads>...])
# Makes <target>, a library holding the compiled script and its registration as that module.
# An OBJECT library is linked into each direct user; a STATIC one only where something names
# its registration, kQuellor<MODULE>Resources.
function(quellor_resource_module target kind)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "MODULE;SCRIPT" "DEPENDS")
  if(NOT arg_MODULE MATCHES "^(Program|ClassLibrary)$")
    message(FATAL_ERROR "quellor_resource_module: MODULE must be Program or ClassLibrary")
  endif()
  cmake_path(ABSOLUTE_PATH arg_SCRIPT OUTPUT_VARIABLE script)
  set(depends)
  foreach(file IN LISTS arg_DEPENDS)
    cmake_path(ABSOLUTE_PATH file OUTPUT_VARIABLE file)
    list(APPEND depends "${file}")
  endforeach()
  cmake_path(GET script STEM stem)
  set(res "${CMAKE_CURRENT_BINARY_DIR}/${stem}.res")
  set(cpp "${CMAKE_CURRENT_BINARY_DIR}/${stem}_res.cpp")
  set(user_include "${PROJECT_SOURCE_DIR}/platform/user/include")
  set(classlib_include "${PROJECT_SOURCE_DIR}/platform/classlib/include")

  # The scripts are UTF-8; llvm-rc 14 does not act on #pragma code_page, hence /C 65001.
  # /X keeps an INCLUDE variable in the environment out of the build. llvm-rc looks for the
  # files a script names (icons) in the current directory before the script's own, so it runs
  # in the script's directory: a stray copy in the build tree must not be taken instead.
  # "--" ends the options: llvm-rc reads a path such as /ci/... or /data/... as /c or /d.
  cmake_path(GET script PARENT_PATH script_dir)
  add_custom_command(
    OUTPUT "${res}"
    COMMAND "${QUELLOR_LLVM_RC}" /C 65001 /X /I "${user_include}" /I "${classlib_include}"
            /FO "${res}" -- "${script}"
    WORKING_DIRECTORY "${script_dir}"
    DEPENDS "${script}" ${depends}
            "${user_include}/winuser_styles.h" "${classlib_include}/afxres.h"
    COMMENT "Compiling resources ${stem}.rc"
    VERBATIM)
  add_custom_command(
    OUTPUT "${cpp}"
    COMMAND "${CMAKE_COMMAND}" "-DINPUT=${res}" "-DOUTPUT=${cpp}" "-DMODULE=${arg_MODULE}"
            -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/EmbedResources.cmake"
    DEPENDS "${res}" "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/EmbedResources.cmake"
    COMMENT "Embedding ${stem}.res"
    VERBATIM)

  add_library(${target} ${kind} "${cpp}")
  target_link_libraries(${target}
    PUBLIC quellor_user
    PRIVATE quellor_user_internal quellor_warnings)
endfunction()
