/* Never run: it only names, as libraries it needs, the ones the game opens
   when first used, so that the Debian package's dependencies can be worked
   out from it by dpkg-shlibdeps like those of the programs themselves. */
int main(void) { return 0; }
