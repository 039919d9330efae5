// A file that does not follow .clang-format, for the test of the format
// check: its function's body is not indented.
int answer() {
return 42;
}
