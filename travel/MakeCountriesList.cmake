# cmake -DINPUT=<file> -DOUTPUT=<file> -P MakeCountriesList.cmake
# Writes the source table's lines behind the UTF-8 byte-order mark, joined
# by CR LF, with no line end after the last one.
string(ASCII 239 187 191 _bom)
file(READ "${INPUT}" _content)
string(REPLACE "\r" "" _content "${_content}")
string(REGEX REPLACE "\n+$" "" _content "${_content}")
string(REPLACE "\n" "\r\n" _content "${_content}")
file(WRITE "${OUTPUT}" "${_bom}${_content}")
