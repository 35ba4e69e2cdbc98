# Run by CPack after it has made the Debian packages. CPack gives every package that
# holds a shared object in or under /usr/lib maintainer scripts that run ldconfig after
# install and removal. None of these packages holds a library that ld.so looks up
# (the frei0r plug-in in /usr/lib/frei0r-1 is loaded by path), and a package with a
# postrm stays in dpkg's "rc" state after removal, waiting for a purge; so those
# scripts are taken out again, and the package is made anew from the same files.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    set(tree ${CPACK_TOPLEVEL_DIRECTORY}/without_ldconfig)
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND dpkg-deb -R ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
    set(changed FALSE)
    foreach(script postinst postrm)
        set(path ${tree}/DEBIAN/${script})
        if(EXISTS ${path})
            file(READ ${path} text)
            # Only what CPack writes itself: ldconfig and nothing else.
            string(REGEX REPLACE "#!/bin/sh|set -e|if \\[ \"\\$1\" = \"(configure|remove)\" \\]; then|ldconfig|fi|[ \t\n]" ""
                   rest "${text}")
            if(NOT rest STREQUAL "")
                message(FATAL_ERROR "${package}: its ${script} does more than call ldconfig:\n${text}")
            endif()
            file(REMOVE ${path})
            set(changed TRUE)
        endif()
    endforeach()
    if(changed)
        execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -b ${tree} ${package} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    endif()
    file(REMOVE_RECURSE ${tree})
endforeach()
