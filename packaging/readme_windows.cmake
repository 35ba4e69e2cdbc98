# The README's sections for Windows users, as a plain text file for the zip: what the
# zip holds and how to use it, the module's host contract, the reference host. Lines
# between "<!-- source tree only -->" and "<!-- end source tree only -->" speak of
# the source tree and are left out. Usage: cmake -DREADME=... -DOUTPUT=... -P
file(READ ${README} text)
set(windows "Pebblize-F/X for Windows\n\n")
foreach(heading "## On Windows, from the zip" "## The module" "## vfxhost, the reference host")
    string(FIND "${text}" "${heading}\n" start)
    if(start EQUAL -1)
        message(FATAL_ERROR "${README} has no section '${heading}'")
    endif()
    string(SUBSTRING "${text}" ${start} -1 rest)
    string(LENGTH "${heading}\n" skip)
    string(SUBSTRING "${rest}" ${skip} -1 body)
    string(FIND "${body}" "\n## " end)
    string(SUBSTRING "${body}" 0 ${end} body)
    string(REGEX REPLACE "<!-- source tree only -->[^<]*<!-- end source tree only -->\n?" "" body "${body}")
    string(STRIP "${body}" body)
    string(REPLACE "## " "" title "${heading}")
    set(windows "${windows}${title}\n\n${body}\n\n")
endforeach()
string(REPLACE "\n" "\r\n" windows "${windows}")
file(WRITE ${OUTPUT} "${windows}")
