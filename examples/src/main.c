#include <stdio.h>

int add(int a, int b);
int mul(int a, int b);
int neg(int a);

int main(void) {
    printf("add(2, 3) = %d, mul(4, 5) = %d, neg(6) = %d\n", add(2, 3), mul(4, 5), neg(6));
    return 0;
}
