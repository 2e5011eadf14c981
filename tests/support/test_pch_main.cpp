// The program that compiles the test programs' shared precompiled header (tests/support/
// CMakeLists.txt, VeraduneTestPch); it does nothing itself.
int main()
{
    return 0;
}
