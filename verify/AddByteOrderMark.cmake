# cmake -DINPUT=<file> -DOUTPUT=<file> -P AddByteOrderMark.cmake
# Writes the input's bytes to the output behind the UTF-8 byte-order mark.
string(ASCII 239 187 191 _bom)
file(READ "${INPUT}" _content)
file(WRITE "${OUTPUT}" "${_bom}${_content}")
