# Helpers shared by every library, test and benchmark target.
include_guard(GLOBAL)

function(olm_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual)
    if(OLM_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

if(OLM_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# Headers install into one folder named for the package and its major version, so that no
# other package's `platform/` can collide with ours; applications get it on their include path
# from the CMake package or pkg-config and include `<platform/ui/Window.h>` as the sources do.
set(OLM_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/OLMCalendar-${PROJECT_VERSION_MAJOR})

# olm_library(NAME DIR [DEPS ...]): an internal part, the objects of every .cpp under DIR
# (recursively; new files are picked up without editing CMake). They are compiled once,
# position-independent and with hidden symbols, and go both into the installed library and
# into its internal static twin (olm_package_library). DEPS are other parts and outside
# libraries: their include paths reach these objects and whatever links the part's library.
# The part's headers install under their source-relative path.
function(olm_library name dir)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${dir}/*.h)
    add_library(${name} OBJECT ${sources})
    olm_set_warnings(${name})
    # Only what the installed headers mark with their library's export macro is visible
    # outside the shared library; the rest binds inside it, which also lets the compiler
    # inline and call it directly.
    set_target_properties(${name} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_compile_options(${name} PRIVATE -fno-semantic-interposition)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
    foreach(dep IN LISTS ARG_DEPS)
        if(dep MATCHES "::")
            set_property(TARGET ${name} APPEND PROPERTY OLM_OUTSIDE_DEPS ${dep})
        endif()
    endforeach()
    # Headers under a detail/ directory are internal (some wrap ICU or Pango), and so are the
    # compositor's parts (platform/ui/compositor/, behind Compositor.h): they are installed
    # only when an installed header needs them (see olm_install_detail_headers).
    foreach(h IN LISTS headers)
        if(h MATCHES "(^|/)detail/|^platform/ui/compositor/")
            set_property(GLOBAL APPEND PROPERTY OLM_DETAIL_HEADERS ${h})
        else()
            set_property(GLOBAL APPEND PROPERTY OLM_PUBLIC_HEADERS ${h})
            olm_install_header(${h})
        endif()
    endforeach()
endfunction()

# olm_package_library(NAME PARTS part... [LINKS library...]): one library of the package made
# of the objects of its parts, linked to the package libraries it builds on (LINKS, by their
# installed names). Two forms come of the same objects:
# - NAME, installed: shared (libNAME.so.<version>, SONAME libNAME.so.<major>) unless
#   BUILD_SHARED_LIBS is off, then a static archive of the same name;
# - NAMEStatic, internal and always static, for the tests, which reach internals, and the
#   benchmarks, which time calls that inline within one library.
function(olm_package_library name)
    cmake_parse_arguments(ARG "" "" "PARTS;LINKS" ${ARGN})
    set(objects)
    set(outside)
    foreach(part IN LISTS ARG_PARTS)
        list(APPEND objects $<TARGET_OBJECTS:${part}>)
        get_target_property(deps ${part} OLM_OUTSIDE_DEPS)
        if(deps)
            list(APPEND outside ${deps})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES outside)

    add_library(${name} ${objects})
    target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE ${outside})
    target_include_directories(${name} PUBLIC
        $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
        $<INSTALL_INTERFACE:${OLM_INCLUDE_DIR}>)
    set_target_properties(${name} PROPERTIES
        VERSION ${PROJECT_VERSION}
        SOVERSION ${PROJECT_VERSION_MAJOR})
    get_target_property(type ${name} TYPE)
    if(type STREQUAL "SHARED_LIBRARY" AND NOT OLM_SANITIZE)
        target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()
    add_library(OLMCalendar::${name} ALIAS ${name})
    install(TARGETS ${name} EXPORT OLMCalendarTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

    # Linking the parts puts their objects into this archive alone; whatever links it gets
    # their include paths and outside libraries, not the objects again.
    add_library(${name}Static STATIC)
    set(static_links)
    foreach(lib IN LISTS ARG_LINKS)
        list(APPEND static_links ${lib}Static)
    endforeach()
    target_link_libraries(${name}Static PUBLIC ${ARG_PARTS} ${static_links})
endfunction()

function(olm_install_header header)
    get_filename_component(hdir ${header} DIRECTORY)
    install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${OLM_INCLUDE_DIR}/${hdir})
endfunction()

# The project headers a header includes, by their path from the repository root.
function(olm_header_includes header out)
    file(STRINGS ${PROJECT_SOURCE_DIR}/${header} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    set(includes)
    foreach(line IN LISTS lines)
        if(line MATCHES "include[ \t]*\"([^\"]+)\"")
            list(APPEND includes ${CMAKE_MATCH_1})
        endif()
    endforeach()
    set(${out} ${includes} PARENT_SCOPE)
endfunction()

# Installs the detail headers that installed headers include, directly or through other
# detail headers, so that every installed header compiles; the others stay private. Runs
# once every library has been declared.
function(olm_install_detail_headers)
    get_property(public GLOBAL PROPERTY OLM_PUBLIC_HEADERS)
    get_property(pending GLOBAL PROPERTY OLM_DETAIL_HEADERS)
    set(wanted)
    foreach(h IN LISTS public)
        olm_header_includes(${h} includes)
        list(APPEND wanted ${includes})
    endforeach()
    set(changed TRUE)
    while(changed)
        set(changed FALSE)
        foreach(h IN LISTS pending)
            if(h IN_LIST wanted)
                list(REMOVE_ITEM pending ${h})
                olm_install_header(${h})
                olm_header_includes(${h} includes)
                list(APPEND wanted ${includes})
                set(changed TRUE)
            endif()
        endforeach()
    endwhile()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL olm_install_detail_headers)
