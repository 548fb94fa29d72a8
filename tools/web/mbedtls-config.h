/* mbedTLS for the web build: only what the save file's envelope uses (AES-256-CBC with PKCS#7
 * padding, HMAC-SHA-256, base64). The library's default configuration also brings every other
 * cipher and digest through its generic tables, about a sixth of the page's code. tools/web's
 * fetch step puts this file in place of the fetched source's own configuration, so the library
 * and the game's code that includes its headers see the same one. The desktop build uses the
 * system's library as it is. */
#ifndef MBEDTLS_CONFIG_H
#define MBEDTLS_CONFIG_H

#define MBEDTLS_AES_C
#define MBEDTLS_CIPHER_C
#define MBEDTLS_CIPHER_MODE_CBC
#define MBEDTLS_CIPHER_PADDING_PKCS7
#define MBEDTLS_MD_C
#define MBEDTLS_SHA256_C
#define MBEDTLS_BASE64_C

#include "mbedtls/check_config.h"

#endif /* MBEDTLS_CONFIG_H */
