# varnhol_compile_scenes(<target> OUTDIR <dir> BASENAME <name> SOURCES <file>...)
#
# Compiles scene sources with varnhol-scenec into <dir>/<name>.data and <dir>/<name>.metadata at
# build time, again whenever a source or the assembler changes. <target> is a custom target
# (part of `all`) that other targets can depend on.
function(varnhol_compile_scenes target)
  cmake_parse_arguments(ARG "" "OUTDIR;BASENAME" "SOURCES" ${ARGN})
  if(NOT ARG_OUTDIR OR NOT ARG_BASENAME OR NOT ARG_SOURCES)
    message(FATAL_ERROR "varnhol_compile_scenes(${target}) needs OUTDIR, BASENAME and SOURCES")
  endif()
  set(base ${ARG_OUTDIR}/${ARG_BASENAME})
  add_custom_command(
    OUTPUT ${base}.data ${base}.metadata
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ARG_OUTDIR}
    COMMAND $<TARGET_FILE:varnhol-scenec> -o ${base} ${ARG_SOURCES}
    DEPENDS varnhol-scenec ${ARG_SOURCES}
    COMMENT "Compiling scenes into ${ARG_BASENAME}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${base}.data ${base}.metadata)
endfunction()
