// A bracketed include still counts.
#include <app/main.h>
