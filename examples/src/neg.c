int neg(int a) {
    return -a;
}
