# Sets up the browser tests in a folder of the build: the pinned npm packages
# (gl-transition and its texture helper, puppeteer-core, esbuild), the tests beside
# them so that Node finds them, and gl-transition's harness bundled for a page.
# Usage: cmake -DSOURCE=tests/browser -DWORK=... -DNPM=... -P prepare.cmake
file(MAKE_DIRECTORY ${WORK})
foreach(file package.json package-lock.json glsl_test.mjs page_test.mjs)
    configure_file(${SOURCE}/${file} ${WORK}/${file} COPYONLY)
endforeach()
# npm from its cache or the registry, esbuild in a second: limits far above either.
execute_process(COMMAND ${NPM} ci --no-audit --no-fund --loglevel=error WORKING_DIRECTORY ${WORK}
                INPUT_FILE /dev/null TIMEOUT 600 COMMAND_ERROR_IS_FATAL ANY)
# Node's own modules are not there in a page: "global" is the window, and the one
# package that wants Node's Buffer gets the npm package of that name.
execute_process(COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${WORK}/node_modules
                        ${WORK}/node_modules/.bin/esbuild ${SOURCE}/harness.js --bundle --format=iife
                        --define:global=window --outfile=${WORK}/harness.bundle.js --log-level=warning
                WORKING_DIRECTORY ${WORK} INPUT_FILE /dev/null TIMEOUT 120 COMMAND_ERROR_IS_FATAL ANY)
