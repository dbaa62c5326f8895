# Runs of `tirelc --check` on the programs in programs/: a correct program
# gives no output and status 0; a wrong one status 1 and the first error
# line given here.
#
#   tirelc_check(FILE STATUS [FIRST-LINE [NOTE-LINE]])

function(tirelc_check file status)
  get_filename_component(name ${file} NAME_WE)
  add_test(NAME compiler.check.${name}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/check-case.sh $<TARGET_FILE:tirelc>
                   ${CMAKE_CURRENT_SOURCE_DIR}/programs ${file} ${status} ${ARGN})
  set_tests_properties(compiler.check.${name} PROPERTIES LABELS compiler)
endfunction()

# Programs that check.
tirelc_check(Queens.tl 0)
tirelc_check(Shapes.tl 0)
tirelc_check(Layout.tl 0)
tirelc_check(FileUse.tl 0)
# A warning leaves the status 0.
tirelc_check(warn_cover.tl 0 "warn_cover.tl:6:1: warning: the patterns of `next` do not cover every case")

# One per kind of error, with the first line it must give.
tirelc_check(bad_lexical.tl 1 "bad_lexical.tl:4:7: error: unterminated string literal")
tirelc_check(bad_parse.tl 1 "bad_parse.tl:5:17: error: parse error: unexpected `)`, expected an expression")
tirelc_check(bad_layout.tl 1 "bad_layout.tl:5:5: error: parse error: unexpected end of a block, expected `=` or a guard `|`")
tirelc_check(bad_fixity.tl 1 "bad_fixity.tl:5:23: error: cannot mix `<` (infix 4) and `==` (infix 4) without parentheses")
tirelc_check(bad_literal.tl 1 "bad_literal.tl:3:9: error: integer literal 3000000000 out of range for Int")
tirelc_check(bad_unknown.tl 1 "bad_unknown.tl:5:15: error: unknown name `mapp`")
tirelc_check(bad_ambiguous.tl 1 "bad_ambiguous.tl:5:15: error: ambiguous name `scale`: it is exported by `AmbA` and by `AmbB`")
tirelc_check(bad_import.tl 1 "bad_import.tl:3:1: error: cannot find module `NoSuchModule` (NoSuchModule.tl or NoSuchModule.tli in ., ${PROJECT_SOURCE_DIR}/stdlib)")
tirelc_check(bad_pattern.tl 1 "bad_pattern.tl:4:7: error: constructor `Square` takes 2 arguments, given 1")
tirelc_check(bad_type.tl 1 "bad_type.tl:7:25: error: type mismatch: expected `String`, found `Int`")
tirelc_check(bad_instance.tl 1 "bad_instance.tl:6:14: error: no instance of (==) for `Colour`")
tirelc_check(bad_defaulting.tl 1 "bad_defaulting.tl:4:9: error: ambiguous type: nothing fixes the type `a` at which one is used here (add a signature)")
tirelc_check(bad_field.tl 1 "bad_field.tl:7:21: error: record `Size` has no field `py`")
tirelc_check(bad_record_name.tl 1 "bad_record_name.tl:4:14: error: the constructor of record `Point` must be named `Point`, not `Pt`")
tirelc_check(bad_record_pattern.tl 1 "bad_record_pattern.tl:8:24: error: record `Size` has no field `py`")
tirelc_check(bad_update_field.tl 1 "bad_update_field.tl:8:15: error: record `Point` has no field `width`")
tirelc_check(bad_update_unknown.tl 1 "bad_update_unknown.tl:7:19: error: the type of the record whose field `px` is used is not known here (add a signature)")
tirelc_check(bad_unique.tl 1 "bad_unique.tl:5:35: error: unique value `a` is used a second time")
tirelc_check(bad_array_reuse.tl 1 "bad_array_reuse.tl:6:17: error: unique value `a` is used a second time"
             "bad_array_reuse.tl:5:25: note: its first use")
tirelc_check(bad_file_unique.tl 1 "bad_file_unique.tl:11:24: error: unique value `f1` is used a second time")
# both uses of a unique file: the second as the error, the first as its note
tirelc_check(bad_file_twice.tl 1 "bad_file_twice.tl:8:39: error: unique value `f` is used a second time"
             "bad_file_twice.tl:8:24: note: its first use")
tirelc_check(BadName.tl 1 "BadName.tl:1:1: error: module `Other` must be in a file named Other.tl")

# Every example and benchmark program written in Tirel checks without an
# error (a benchmark may leave a case it never meets uncovered: a warning).
file(GLOB tirelc_source_programs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.tl
     ${PROJECT_SOURCE_DIR}/bench/*.tl ${PROJECT_SOURCE_DIR}/bench/*/*.tl)
foreach(program ${tirelc_source_programs})
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${program})
  string(REPLACE "/" "." test_name ${relative})
  get_filename_component(dir ${program} DIRECTORY)
  get_filename_component(file ${program} NAME)
  add_test(NAME compiler.check_source.${test_name}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/check-case.sh $<TARGET_FILE:tirelc> ${dir} ${file} 0 --no-errors)
  set_tests_properties(compiler.check_source.${test_name} PROPERTIES LABELS compiler)
endforeach()
