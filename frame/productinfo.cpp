/*
 * Holds the start-up values; the ProductInfo object is created on first use.
 */
#include "frame/productinfo.h"

bool g_bRestartFlag = false;
UINT g_nQuandorMessage = 0;

ProductInfo& GetProductInfo() {
    static ProductInfo info;
    return info;
}
