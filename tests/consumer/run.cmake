# Builds the small application under app/ against installed trees of the package, as an
# application would, and runs it: with CMake against the shared libraries and against static
# archives, and with a plain compiler line from pkg-config. The build tree under test gives one
# form; a second build of the libraries alone (objects from the compiler cache) gives the
# other. Also checks that the installed tree stays in the package's own folders and that the
# shared libraries export none of the platform's internals.
#
# Inputs: SOURCE_DIR, BINARY_DIR, WORK_DIR, SHARED (the form BINARY_DIR builds), BUILD_TYPE,
# WERROR, LIBDIR (relative to the prefix), CXX, and the static twins of the three libraries
# (OLMPlatform_TWIN, OLMCore_TWIN, OLMCalendar_TWIN).

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(rc)
        string(REPLACE ";" " " line "${ARGN}")
        message(FATAL_ERROR "${line} failed (${rc}):\n${out}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR}/shared ${WORK_DIR}/static ${WORK_DIR}/pkg-config)

if(SHARED)
    set(this shared)
    set(other static)
    set(other_shared OFF)
else()
    set(this static)
    set(other shared)
    set(other_shared ON)
endif()
run(${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${WORK_DIR}/${this}/prefix)
# Beside the build tree under test (build-static next to build), so that the compiler cache,
# which hashes paths relative to the build folder, serves it; kept between runs.
set(other_build ${BINARY_DIR}-${other})
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${other_build} -G Ninja
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DOLM_WERROR=${WERROR} -DBUILD_SHARED_LIBS=${other_shared}
    -DOLM_BUILD_TESTS=OFF -DOLM_BUILD_BENCHMARKS=OFF -DOLM_BUILD_TOOLS=OFF)
run(${CMAKE_COMMAND} --build ${other_build} --target OLMCalendar)
run(${CMAKE_COMMAND} --install ${other_build} --prefix ${WORK_DIR}/${other}/prefix)

foreach(form shared static)
    set(prefix ${WORK_DIR}/${form}/prefix)

    # Nothing under a name another package could claim.
    file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${prefix} ${prefix}/*)
    foreach(path IN LISTS installed)
        if(NOT path MATCHES "^include/OLMCalendar-1/(OLMCalendar|OLMCore|platform)/"
           AND NOT path MATCHES "^${LIBDIR}/libOLM(Calendar|Core|Platform)\\.(a|so|so\\.1|so\\.1\\.0)$"
           AND NOT path MATCHES "^${LIBDIR}/cmake/OLMCalendar/[^/]+\\.cmake$"
           AND NOT path STREQUAL "${LIBDIR}/pkgconfig/olmcalendar.pc")
            message(FATAL_ERROR "${form}: installed outside the package's folders: ${path}")
        endif()
    endforeach()

    run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/consumer/app -B ${WORK_DIR}/${form}/build -G Ninja
        -DCMAKE_PREFIX_PATH=${prefix})
    run(${CMAKE_COMMAND} --build ${WORK_DIR}/${form}/build)
    run(${WORK_DIR}/${form}/build/consumer)
    message(STATUS "consumer (CMake, ${form}): ${out}")
endforeach()

# The shared libraries export their interface only: no internal (detail) namespace, nothing of
# ICU, Cairo, Pango or pixman; the version stamp and the exported globals keep their names.
find_program(NM nm REQUIRED)
foreach(lib OLMPlatform OLMCore OLMCalendar)
    set(so ${WORK_DIR}/shared/prefix/${LIBDIR}/lib${lib}.so.1)
    run(${NM} -D --defined-only --demangle ${so})
    # Lines "address type name (parameters)", matched on the whole text: demangled names hold
    # brackets, at which CMake's lists do not split. Our detail namespaces may not show even in
    # parameters (the standard library's __detail is no concern).
    string(REGEX MATCH "\n[^\n]*[^\n_A-Za-z0-9]detail::[^\n]*" internal "\n${out}")
    if(NOT internal)
        string(REGEX MATCH "\n[0-9a-f]* [A-Za-z] ((cairo|pango|pixman|icu_[0-9]+::)[^\n]*|u[a-z]*_[A-Za-z]+_[0-9]+\n)"
               internal "\n${out}")
    endif()
    if(internal)
        string(STRIP "${internal}" internal)
        message(FATAL_ERROR "lib${lib}.so exports an internal symbol: ${internal}")
    endif()
    set(exports_${lib} "${out}")

    # And every function and variable of the library outside a detail namespace or a source
    # file's own is declared in an installed header, which marks it: the same objects, linked
    # statically, define no global symbol that the shared library hides.
    run(${NM} -D --defined-only ${so})
    string(REGEX MATCHALL "[^\n]+" exported "${out}")
    list(TRANSFORM exported REPLACE "^[0-9a-f]* *[A-Za-z] " "")
    run(${NM} -g --defined-only ${${lib}_TWIN})
    string(REGEX MATCHALL "\n[0-9a-f]+ [TDBR] [^\n]+" defined "\n${out}")
    list(TRANSFORM defined REPLACE "^\n[0-9a-f]+ [TDBR] " "")
    list(REMOVE_DUPLICATES defined)
    list(REMOVE_ITEM defined ${exported})
    list(FILTER defined EXCLUDE REGEX "(^|[0-9])detail|_GLOBAL__")
    if(defined)
        list(JOIN defined "\n" hidden)
        message(FATAL_ERROR "lib${lib}.so hides what installed headers should mark for export:\n${hidden}")
    endif()
endforeach()
foreach(global OLMCalendarVersionString OLMCalendarVersionNumber dateUnits)
    if(NOT exports_OLMCalendar MATCHES " [RD] ${global}\n")
        message(FATAL_ERROR "libOLMCalendar.so does not export ${global}")
    endif()
endforeach()
file(STRINGS ${WORK_DIR}/shared/prefix/${LIBDIR}/libOLMCalendar.so.1 stamp
     REGEX "^@\\(#\\)PROGRAM:OLMCalendar  PROJECT:OLMCalendar-1$")
if(NOT stamp)
    message(FATAL_ERROR "libOLMCalendar.so holds no version stamp")
endif()

# Without CMake: one compile from pkg-config's flags, linked once against each tree.
find_program(PKG_CONFIG pkg-config REQUIRED)
set(dir ${WORK_DIR}/pkg-config)
file(MAKE_DIRECTORY ${dir})
set(ENV{PKG_CONFIG_PATH} ${WORK_DIR}/shared/prefix/${LIBDIR}/pkgconfig)
run(${PKG_CONFIG} --cflags olmcalendar)
separate_arguments(cflags UNIX_COMMAND "${out}")
run(${CXX} -std=c++20 ${cflags} -c ${SOURCE_DIR}/tests/consumer/app/main.cpp -o ${dir}/main.o)
foreach(form shared static)
    set(ENV{PKG_CONFIG_PATH} ${WORK_DIR}/${form}/prefix/${LIBDIR}/pkgconfig)
    run(${PKG_CONFIG} --libs olmcalendar)
    separate_arguments(libs UNIX_COMMAND "${out}")
    run(${CXX} ${dir}/main.o ${libs} -Wl,-rpath,${WORK_DIR}/${form}/prefix/${LIBDIR} -o ${dir}/consumer-${form})
    run(${dir}/consumer-${form})
    message(STATUS "consumer (pkg-config, ${form}): ${out}")
endforeach()
