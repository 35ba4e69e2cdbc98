# README-Windows.txt for the zip, from the guides a Windows user needs, so that it
# cannot drift from them: what the zip holds and how to use it, then the module's host
# contract and the reference host. Lines between "<!-- source tree only -->" and
# "<!-- end source tree only -->" speak of the source tree, and those between
# "<!-- Linux only -->" and "<!-- end Linux only -->" of Linux: both are left out; links
# keep their text. Usage: cmake "-DPAGES=a.md|b.md" -DOUTPUT=... -P readme_windows.cmake
string(REPLACE "|" ";" PAGES "${PAGES}")
set(windows "")
foreach(page IN LISTS PAGES)
    if(NOT EXISTS ${page})
        message(FATAL_ERROR "no page ${page}")
    endif()
    file(READ ${page} text)
    string(REGEX REPLACE "<!-- (source tree|Linux) only -->[^<]*<!-- end (source tree|Linux) only -->\n?" "" text "${text}")
    string(REGEX REPLACE "\\[([^]]*)\\]\\([^)]*\\)" "\\1" text "${text}")
    string(REGEX REPLACE "(^|\n)#+ " "\\1" text "${text}")
    string(STRIP "${text}" text)
    set(windows "${windows}${text}\n\n")
endforeach()
string(REPLACE "\n" "\r\n" windows "${windows}")
file(WRITE ${OUTPUT} "${windows}")
