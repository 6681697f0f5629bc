/* A native library for the tests of external functions and extension packages. */
#include <stdio.h>
#include <string.h>

static double g_Counter = 0;
static char g_Text[256];
static void (*g_Post)(int, int);
static int (*g_CreateMap)(int, ...);
static void (*g_AddReal)(int, const char*, double);
static void (*g_AddText)(int, const char*, const char*);
static double g_InitCalls = 0, g_FinalCalls = 0;

double add_numbers(double a, double b) { return a + b; }
double seven(void) { return 7; }
double count_up(void) { return ++g_Counter; }
const char* greet(const char* name) {
  snprintf(g_Text, sizeof g_Text, "hello %s", name ? name : "(null)");
  return g_Text;
}
const char* nothing(void) { return 0; }
/* A text and a number: the text's length times the number. */
double mixed(const char* text, double n) { return (double)strlen(text) * n; }
const char* join4(const char* a, double b, const char* c, double d) {
  snprintf(g_Text, sizeof g_Text, "%s%g%s%g", a, b, c, d);
  return g_Text;
}
double sum16(double a, double b, double c, double d, double e, double f, double g, double h, double i, double j,
             double k, double l, double m, double n, double o, double p) {
  return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f + 7 * g + 8 * h + 9 * i + 10 * j + 11 * k + 12 * l + 13 * m +
         14 * n + 15 * o + 16 * p;
}
/* Three to eight numbers, each in a decimal place of its own: which argument went where shows. */
double places3(double a, double b, double c) { return a + 10 * b + 100 * c; }
double places4(double a, double b, double c, double d) { return places3(a, b, c) + 1000 * d; }
double places5(double a, double b, double c, double d, double e) { return places4(a, b, c, d) + 1e4 * e; }
double places6(double a, double b, double c, double d, double e, double f) { return places5(a, b, c, d, e) + 1e5 * f; }
double places7(double a, double b, double c, double d, double e, double f, double g) {
  return places6(a, b, c, d, e, f) + 1e6 * g;
}
double places8(double a, double b, double c, double d, double e, double f, double g, double h) {
  return places7(a, b, c, d, e, f, g) + 1e7 * h;
}
/* Two texts around a number: their lengths and the number in places of their own. */
double lengths3(const char* a, double b, const char* c) { return (double)strlen(a) + 10 * b + 100 * (double)strlen(c); }
/* Exported only under its decorated name (a text and a number: 4 + 8 bytes). */
double decorated_only(const char* text, double n) __asm__("_decorated$12");
double decorated_only(const char* text, double n) { return n * 100 + (text ? (double)strlen(text) : -1); }

double RegisterCallbacks(void* post, void* create, void* addReal, void* addText) {
  g_Post = (void (*)(int, int))post;
  g_CreateMap = (int (*)(int, ...))create;
  g_AddReal = (void (*)(int, const char*, double))addReal;
  g_AddText = (void (*)(int, const char*, const char*))addText;
  return 0;
}
/* Posts an event through the runner's entry points; returns the map. */
double fire_event(double subtype) {
  if (!g_Post) return -1;
  int map = g_CreateMap(2, "kind", 0.0, "native", "value", 42.0, (const char*)0);
  g_AddReal(map, "extra", 7);
  g_AddText(map, "note", "hi");
  g_Post(map, (int)subtype);
  return map;
}

double ext_init(void) { return ++g_InitCalls; }
double ext_final(void) { return ++g_FinalCalls; }
double ext_init_calls(void) { return g_InitCalls; }
double ext_final_calls(void) { return g_FinalCalls; }
