/* The window system's test interface: input script lines, pixels and
   screenshots of the desktop, the virtual clock and the beeps so far. */
#ifndef TIREL_TESTING_H
#define TIREL_TESTING_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int tirel_test_input(const char *line);      /* one script line; 0 done, -1 malformed (message on stderr) */
uint32_t tirel_test_pixel(int x, int y);      /* 0xRRGGBB of a desktop pixel */
int tirel_test_screenshot(const char *png_path, int hwnd);   /* hwnd 0: the desktop; 0 done */
void tirel_test_virtual_clock(int on);       /* on: timers and time follow the virtual clock */
int tirel_test_beeps(int *frequency, int *duration, int max);   /* beeps so far, oldest first */

#ifdef __cplusplus
}
#endif

#endif
