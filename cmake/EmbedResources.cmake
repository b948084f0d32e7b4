# cmake -DINPUT=<file.res> -DOUTPUT=<file.cpp> -DMODULE=<Program|ClassLibrary> -P EmbedResources.cmake
# Writes the .res file's bytes as a C++ array registered as that resource module.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
if(digits EQUAL 0)
  message(FATAL_ERROR "${INPUT} is empty")
endif()
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Twelve bytes a line.
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    "
       bytes "${bytes}")
string(REGEX REPLACE "[ \n]+$" "" bytes "${bytes}")
cmake_path(GET INPUT FILENAME name)

file(WRITE "${OUTPUT}.new" "\
// Generated from ${name} by cmake/EmbedResources.cmake; do not edit.
#include \"user_resource_modules.h\"

namespace {

alignas(4) const unsigned char kResources[${size}] = {
    ${bytes}
};

}  // namespace

// Runs among the static constructors, so the module is there before main. Named, so that a
// user of the module can name it and have it linked (user_resource_modules.h).
extern const bool kQuellor${MODULE}Resources = user::RegisterResourceModule(
    user::ResourceModuleKind::${MODULE}, kResources, sizeof kResources);
")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
