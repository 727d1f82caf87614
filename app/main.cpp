// The program's entry point. The application object takes over here once it exists; until
// then the program starts and ends cleanly.
int main(int, char**) {
    return 0;
}
