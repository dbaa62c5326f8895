/* The OS layer over the window system: the connection, the event pump and
 * the window procedures, the window calls, alerts, time, timers and the
 * system values.  Every value is a 32-bit integer (window, pointer and
 * timer handles included); an out argument is a pointer that receives a
 * result, and a function with out arguments also returns the first of them.
 * A text is a string record ({32-bit length, characters}) given by a host
 * pointer to its length word, as the layer's string conversions take it.
 *
 * Coordinates that cross this interface are pixels from the top left of the
 * screen, y growing downwards.  Compiles as C and as C++. */
#ifndef TIREL_OS_LAYER_H
#define TIREL_OS_LAYER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* --- The connection and the event pump --------------------------------- */

int32_t os_start_application(void); /* 1; makes the connection once */
int32_t os_free_resources(void);    /* -1; ends the connection for good */

/* The next OS event (kind, code, handle, data); *data is left as the caller
 * preset it for timer events.  Waits while nothing can happen. */
int32_t os_get_next_event(int32_t world, int32_t *kind, int32_t *code, int32_t *handle, int32_t *data);
void os_post_event(int32_t kind, int32_t code, int32_t handle, int32_t data);
void os_take_event(int32_t *kind, int32_t *code, int32_t *handle, int32_t *data);
void os_withdraw_last_event(void);

/* The mouse snapshot: position in the window (y from the top), button state
 * (1 down, 2 up, 3 still down, 4 double down) and the modifiers' bits. */
int32_t os_get_mouse_state(int32_t world, int32_t *x, int32_t *y, int32_t *button_state,
                           int32_t *shift, int32_t *ctrl, int32_t *alt);
/* The keyboard snapshot: key code, key state (1 up, 2 down, 3 still down,
 * 0 before the first key), the modifiers: alt before ctrl. */
int32_t os_get_keyboard_state(int32_t world, int32_t *key_code, int32_t *key_state,
                              int32_t *shift, int32_t *alt, int32_t *ctrl);

/* The four window procedures (window handle, message, two parameters). */
uintptr_t os_client_window_proc(uint32_t hwnd, uint32_t msg, uintptr_t mp1, uintptr_t mp2);
uintptr_t os_frame_window_proc(uint32_t hwnd, uint32_t msg, uintptr_t mp1, uintptr_t mp2);
uintptr_t os_dialog_proc(uint32_t hwnd, uint32_t msg, uintptr_t mp1, uintptr_t mp2);
uintptr_t os_control_proc(uint32_t hwnd, uint32_t msg, uintptr_t mp1, uintptr_t mp2);
/* The dialog device subclasses a custom control with os_control_proc and
 * hands the procedure it replaced here. */
void os_set_previous_control_proc(uintptr_t (*procedure)(uint32_t, uint32_t, uintptr_t, uintptr_t));

/* --- Window calls: a program window is named by its client ------------- */

int32_t os_create_window(const uint32_t *title, int32_t x, int32_t y, int32_t width, int32_t height,
                         int32_t resizable, int32_t scroll_bars, int32_t menu);
int32_t os_activate_window(int32_t client);
int32_t os_set_window_title(int32_t client, const uint32_t *title);
int32_t os_destroy_window(int32_t client, int32_t ignored);
int32_t os_show_window(int32_t client);
int32_t os_hide_window(int32_t client);
int32_t os_get_window_geometry(int32_t client, int32_t *width, int32_t *height, int32_t *x, int32_t *y);
int32_t os_set_window_size(int32_t client, int32_t scroll_bars, int32_t menu, int32_t width,
                           int32_t height, int32_t x, int32_t y);
int32_t os_track_window_size(int32_t client, int32_t tracking_flags, int32_t menu, int32_t min_width,
                             int32_t min_height, int32_t max_width, int32_t max_height);
int32_t os_vertical_scroll_bar(int32_t client);
int32_t os_horizontal_scroll_bar(int32_t client);
int32_t os_set_thumb(int32_t scroll_bar, int32_t position);
int32_t os_set_scroll_bar(int32_t scroll_bar, int32_t position, int32_t maximum, int32_t visible,
                          int32_t total);
int32_t os_get_thumb(int32_t scroll_bar);
int32_t os_scroll_window(int32_t client, int32_t dx, int32_t dy);
int32_t os_load_pointer(int32_t cursor_kind);
int32_t os_destroy_pointer(int32_t pointer, int32_t ignored);
int32_t os_set_pointer(int32_t pointer);
int32_t os_set_current_pointer(int32_t pointer);
int32_t os_maximize_window(int32_t client, int32_t scroll_bars, int32_t menu, int32_t width,
                           int32_t height, int32_t x, int32_t y);
int32_t os_restore_window(int32_t client);

/* The frame list: every program frame, the most recently created first. */
void os_register_window(int32_t frame);
void os_unregister_window(int32_t frame);

/* --- Alerts, beeps, time, timers and system values --------------------- */

int32_t os_tirel_alert(const uint32_t *text);
int32_t os_beep(int32_t ignored1, int32_t ignored2);
int32_t os_sleep(int32_t milliseconds);
int32_t os_blink_interval(int32_t ignored);
int32_t os_get_time(int32_t ignored, int32_t *year, int32_t *month, int32_t *day, int32_t *hours,
                    int32_t *minutes, int32_t *seconds, int32_t *weekday);
int32_t os_start_timer(int32_t id, int32_t interval);
int32_t os_stop_timer(int32_t token);
int32_t os_screen_size(int32_t ignored, int32_t *width, int32_t *height);
int32_t os_screen_resolution(int32_t ignored, int32_t *horizontal, int32_t *vertical);
int32_t os_hscroll_height(void);
int32_t os_vscroll_width(void);
int32_t os_menu_height(void);
int32_t os_title_bar_height(void);
int32_t os_size_border_width(void);
int32_t os_size_border_height(void);

/* --- File selection ----------------------------------------------------- */

/* The window system's file dialog over the active window, which waits until
 * it is closed: *ok 1 when a file was chosen (OK), else 0, and *name the
 * dialog's full-path field as a string record (the chosen path; on cancel
 * what the field held before: "" for the open dialog, the suggested name for
 * the save dialog).  The open dialog has the title "Open file" and the
 * button "Open"; the save dialog the prompt as its title, the button "Save"
 * and the suggested name in its name field (its first 259 characters; a NUL
 * ends it).  Each returns *ok. */
int32_t os_select_input_file(int32_t ignored, int32_t *ok, const uint32_t **name);
int32_t os_select_output_file(const uint32_t *prompt, const uint32_t *suggested_name, int32_t *ok,
                              const uint32_t **name);

#ifdef __cplusplus
}
#endif

#endif
