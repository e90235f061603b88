/* A C program of its own against the installed chart library: a graph built
 * with GK_CLEARDATA and GK_ADDDATA, drawn into a bitmap with GK_DRAWIMAGE,
 * with no window and no runtime. Also the refusals a caller tests for.
 *   c_program OUT.bmp */
#include <chart/qngkwrap.h>
#include <stdio.h>
#include <string.h>

static int expect(int got, int want, const char* what) {
  if (got == want) return 0;
  fprintf(stderr, "%s: %d, not %d (%s)\n", what, got, want, GK_DRAWIMAGEMESSAGE());
  return 1;
}

int main(int argc, char** argv) {
  int32_t one = 1, two = 2;
  int failed = 0;
  if (argc != 2) return 2;
  GK_CLEARDATA();
  GK_ADDDATA(10, NULL, NULL, "3"); /* 2D bars */
  GK_ADDDATA(2, NULL, NULL, "Q1|Q2|Q3|Q4");
  GK_ADDDATA(1, &one, NULL, "12|19|15|22");
  GK_ADDDATA(1, &two, NULL, "8|11|14|9");
  GK_ADDDATA(4, NULL, NULL, "Red|Blue");
  failed |= expect(GK_DRAWIMAGE(NULL, NULL, argv[1], 320, 200), GK_DRAW_WRITTEN, "the bitmap");
  failed |= expect(GK_DRAWIMAGE(NULL, NULL, "sales.jpg", 320, 200), GK_DRAW_BAD_FORMAT, "a .jpg");
  failed |= expect(GK_DRAWIMAGE(NULL, NULL, "sales.png", 0, 200), GK_DRAW_BAD_SIZE, "width 0");
  failed |= expect(GK_DRAWIMAGE("no-such.gph", "1", "sales.png", 320, 200), GK_DRAW_NO_FILE, "no file");
  if (strstr(GK_DRAWIMAGEMESSAGE(), "no-such.gph") == NULL) {
    fprintf(stderr, "the message names no file: %s\n", GK_DRAWIMAGEMESSAGE());
    failed = 1;
  }
  /* The variables are plain data, blank-padded. */
  if (QN_GKW_DATAFILEPATH[0] != ' ' || QNGKWRAP_NAMED("$QN:GKW:GRAPHID")->address != (void*)&QN_GKW_GRAPHID) {
    fprintf(stderr, "the variables are not as loaded\n");
    failed = 1;
  }
  return failed;
}
