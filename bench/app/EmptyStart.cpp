// The floor under a headless start: a program that does nothing, linked to the libraries the game
// is, so its start is the loader's and the libraries' own.

int main() {
    return 0;
}
