# SPDX-License-Identifier: GPL-3.0-or-later
# Writes a header that holds a text file as a C++ raw string, so that a program carries the file
# without installing it. Run with cmake -DINPUT=file -DOUTPUT=header -DNAME=variable -P.
file(READ "${INPUT}" text)
set(delimiter "orvane-text")
string(FIND "${text}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${INPUT} contains the raw string's delimiter")
endif()
file(WRITE "${OUTPUT}" "// Generated from ${INPUT} by cmake/EmbedText.cmake; do not edit.
#pragma once

#include <string_view>

namespace orvane {
inline constexpr std::string_view ${NAME} = R\"${delimiter}(${text})${delimiter}\";
}
")
