# Writes a header that renames every symbol of the module FROM to the same
# symbol of the module TO: one "#define e__FROM__x e__TO__x" line for each
# e__TO__x that the generated C++ file SOURCE defines or declares.
#   cmake -DSOURCE=StdListTl.cpp -DFROM=StdList -DTO=StdListTl -DOUT=names.h -P alias_header.cmake
file(READ ${SOURCE} text)
string(REGEX MATCHALL "e__${TO}__[A-Za-z0-9_]+" symbols "${text}")
list(REMOVE_DUPLICATES symbols)
list(SORT symbols)
set(header "// Generated from ${SOURCE}: the symbols of ${FROM} renamed to those of ${TO}.\n#pragma once\n")
foreach(symbol ${symbols})
  string(REPLACE "e__${TO}__" "e__${FROM}__" original ${symbol})
  string(APPEND header "#define ${original} ${symbol}\n")
endforeach()
file(WRITE ${OUT}.tmp "${header}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
