# cmake -DIN=<file> -DOUT=<file.cpp> -DSYMBOL=<name> -P EmbedBytes.cmake
# Writes the bytes of IN as a C++ array SYMBOL with its length SYMBOL_size.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" hexlen)
math(EXPR size "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUT} "// Generated from ${IN}; do not edit.\n#include <cstddef>\n#include <cstdint>\n\nextern const std::uint8_t ${SYMBOL}[];\nextern const std::size_t ${SYMBOL}_size;\nalignas(8) const std::uint8_t ${SYMBOL}[${size} + 1] = {\n${bytes}\n0};\nconst std::size_t ${SYMBOL}_size = ${size};\n")
