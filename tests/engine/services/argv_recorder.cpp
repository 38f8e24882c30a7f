// Stands in for the system's opener in tests: writes its arguments, one a line, to the
// file named by RF_ARGV_RECORD.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* file = std::getenv("RF_ARGV_RECORD");
  if (!file) return 2;
  std::FILE* f = std::fopen(file, "w");
  if (!f) return 3;
  for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
  std::fclose(f);
  return 0;
}
