// osfiles: the Tirel module over the OS layer's file and process services.
// Each function evaluates its arguments, calls the C function of its name
// and boxes the results; several results come back as a tuple in the order
// the C function gives them.
#include <string_view>
#include <utility>

#include "tirel/module.hpp"
#include "tirel/osfiles.h"

using namespace tirel;

TIREL_MODULE(osfiles, "osfiles");

namespace {

// The record {length; characters} of a string object, for the C functions.
// It lies in the heap: valid until the next allocation.
const uint32_t *record_of(String s) { return reinterpret_cast<const uint32_t *>(host(s.node + 4)); }

// A string node holding a copy of a record that the C layer gave back (it
// lies outside the heap, so it stays put while the node is allocated).
addr_t string_node(const uint32_t *record) {
  return make_string(std::string_view(reinterpret_cast<const char *>(record + 1), record[0]));
}

void push_int(int32_t v) { push_a(make_int(v)); }
void push_bool(int32_t v) { push_a(make_bool(v != 0)); }
void push_string(const uint32_t *record) { push_a(string_node(record)); }

// The tuple of the top N nodes of the A stack, the deepest first; pops them.
template <size_t... I>
addr_t tuple_of_pushed(std::index_sequence<I...>) {
  constexpr int n = int(sizeof...(I));
  addr_t tuple = make_constructor(_Tuple, {ASlot{n - 1 - int(I)}...});
  asp -= 4 * n;
  return tuple;
}
template <size_t N>
Node tuple_of_pushed() {
  return {tuple_of_pushed(std::make_index_sequence<N>{})};
}

bool file_exists(String name) { return OSFileExists(record_of(name)) != 0; }

// (exists, year, month, day, hours, minutes, two-seconds); the date fields
// stay 0 for a file that does not exist.
Node file_modified(String name) {
  int32_t exists = 0, year = 0, month = 0, day = 0, hours = 0, minutes = 0, two_seconds = 0;
  OSFileModified(record_of(name), &exists, &year, &month, &day, &hours, &minutes, &two_seconds);
  push_bool(exists);
  for (int32_t v : {year, month, day, hours, minutes, two_seconds}) push_int(v);
  return tuple_of_pushed<7>();
}

bool file_remove(String name) { return OSFileRemove(record_of(name)) != 0; }

String start_up_dir(Lazy) { return {string_node(OSFileStartUpDir(0))}; }

// The C function gives back the record it was given, the name's own
// characters: the result is the name's string itself.
String temp_file_name(String name) {
  OSFileTempFileName(record_of(name));
  return name;
}

int32_t start_new_application(int32_t pm, String name, String arguments) {
  return OSFileStartNewApplication(pm, record_of(name), record_of(arguments));
}

// (start result, result code, read handle)
Node start_sub_application(String name, String arguments) {
  int32_t start_result, result_code, read_handle;
  OSFileStartSubApplicationAndReturnStdOut(record_of(name), record_of(arguments), &start_result, &result_code,
                                           &read_handle);
  for (int32_t v : {start_result, result_code, read_handle}) push_int(v);
  return tuple_of_pushed<3>();
}

// (start result, result code, output handle, error handle)
Node start_sub_application_with_errors(String name, String arguments) {
  int32_t start_result, result_code, output_handle, error_handle;
  OSFileStartSubApplicationAndReturnStdOutAndStdError(record_of(name), record_of(arguments), &start_result,
                                                      &result_code, &output_handle, &error_handle);
  for (int32_t v : {start_result, result_code, output_handle, error_handle}) push_int(v);
  return tuple_of_pushed<4>();
}

// (more, text, handle)
Node read_string(int32_t handle) {
  int32_t more, handle_out;
  const uint32_t *text;
  OSFileReadString(handle, &more, &text, &handle_out);
  push_bool(more);
  push_string(text);
  push_int(handle_out);
  return tuple_of_pushed<3>();
}

// (more, output text, error text, output handle, error handle)
Node read_string_2(int32_t output_handle, int32_t error_handle) {
  int32_t more, output_out, error_out;
  const uint32_t *output_text, *error_text;
  OSFileReadString2(output_handle, error_handle, &more, &output_text, &error_text, &output_out, &error_out);
  push_bool(more);
  push_string(output_text);
  push_string(error_text);
  push_int(output_out);
  push_int(error_out);
  return tuple_of_pushed<5>();
}

}  // namespace

TIREL_FUNCTION(osfiles, OSFileExists, "OSFileExists", file_exists)
TIREL_FUNCTION(osfiles, OSFileModified, "OSFileModified", file_modified)
TIREL_FUNCTION(osfiles, OSFileRemove, "OSFileRemove", file_remove)
TIREL_FUNCTION(osfiles, OSFileStartUpDir, "OSFileStartUpDir", start_up_dir)
TIREL_FUNCTION(osfiles, OSFileTempFileName, "OSFileTempFileName", temp_file_name)
TIREL_FUNCTION(osfiles, OSFileStartNewApplication, "OSFileStartNewApplication", start_new_application)
TIREL_FUNCTION(osfiles, OSFileStartSubApplicationAndReturnStdOut, "OSFileStartSubApplicationAndReturnStdOut",
               start_sub_application)
TIREL_FUNCTION(osfiles, OSFileStartSubApplicationAndReturnStdOutAndStdError,
               "OSFileStartSubApplicationAndReturnStdOutAndStdError", start_sub_application_with_errors)
TIREL_FUNCTION(osfiles, OSFileReadString, "OSFileReadString", read_string)
TIREL_FUNCTION(osfiles, OSFileReadString2, "OSFileReadString2", read_string_2)
