# SPDX-FileCopyrightText: 2026 The fractal-figures developers
#
# SPDX-License-Identifier: MIT

# Hardened and reproducible builds, for the package and every build made from these sources.

# Hardening as Debian 12's dpkg-buildflags gives it with hardening=+all: a strong stack
# protector, fortified library calls, format checks, a read-only relocation table bound at
# start, and position-independent code (the compiler's default on Debian). None of these
# flags touches floating-point contraction, which stays off as the top-level file sets it.
# The sanitizer build turns them off: fortified calls would hide faults from its checks.
option(FRACTAL_HARDENING "Build with Debian's hardening flags" ON)
if(FRACTAL_HARDENING)
    add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security -Wdate-time)
    # Fortified calls need an optimised build; glibc warns about them in one that is not.
    add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
    add_link_options(LINKER:-z,relro LINKER:-z,now)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    include(CheckPIESupported)
    check_pie_supported()
endif()

# Reproducible: the same sources give the same package whatever the build's folder and time.
# Paths in the debug information (which the build id covers) are made relative to the source
# and build folders, and every time stamp is the date of the newest changelog entry, as
# Debian's SOURCE_DATE_EPOCH is.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                    -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
set(FRACTAL_CHANGELOG_FILE ${PROJECT_SOURCE_DIR}/packaging/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${FRACTAL_CHANGELOG_FILE})
file(STRINGS ${FRACTAL_CHANGELOG_FILE} trailer REGEX "^ -- .*>  " LIMIT_COUNT 1)
string(REGEX REPLACE "^ -- .*>  " "" changelog_date "${trailer}")
execute_process(COMMAND date -u -d "${changelog_date}" +%s
                OUTPUT_VARIABLE FRACTAL_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE date_status)
if(NOT date_status EQUAL 0 OR NOT FRACTAL_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "packaging/changelog: no date in its newest entry ('${trailer}')")
endif()
# moc's files include their headers by paths relative to an include folder, not by a path that
# climbs from the build folder to the sources, whose depth depends on where each one lies.
set(CMAKE_AUTOMOC_PATH_PREFIX ON)
