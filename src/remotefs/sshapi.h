#pragma once

#include <QString>

#include <libssh/libssh.h>
#include <libssh/sftp.h>

// The calls of libssh that the SFTP connections and the key store make, one member
// of TSshApi each, named as the call.
// clang-format off
#define VELMORA_SSH_CALLS(F) \
    F(sftp_attributes_free) F(sftp_canonicalize_path) F(sftp_chmod) F(sftp_close) \
    F(sftp_closedir) F(sftp_dir_eof) F(sftp_extension_supported) F(sftp_free) F(sftp_get_error) \
    F(sftp_init) F(sftp_mkdir) F(sftp_new_channel) F(sftp_open) F(sftp_opendir) F(sftp_read) \
    F(sftp_readdir) F(sftp_rename) F(sftp_rmdir) F(sftp_stat) F(sftp_unlink) F(sftp_write) \
    F(ssh_channel_free) F(ssh_channel_is_closed) F(ssh_channel_is_eof) F(ssh_channel_new) \
    F(ssh_channel_open_session) F(ssh_channel_read_timeout) F(ssh_channel_request_sftp) \
    F(ssh_channel_request_subsystem) F(ssh_channel_write) F(ssh_clean_pubkey_hash) \
    F(ssh_connect) F(ssh_disconnect) F(ssh_free) F(ssh_get_error) F(ssh_get_fd) \
    F(ssh_get_fingerprint_hash) F(ssh_get_issue_banner) F(ssh_get_publickey_hash) \
    F(ssh_get_server_publickey) F(ssh_is_connected) F(ssh_key_free) F(ssh_key_is_private) \
    F(ssh_key_type) F(ssh_key_type_from_name) F(ssh_key_type_to_char) F(ssh_new) \
    F(ssh_options_set) F(ssh_pki_export_privkey_file) F(ssh_pki_export_pubkey_base64) \
    F(ssh_pki_generate) F(ssh_pki_import_privkey_file) F(ssh_pki_import_pubkey_base64) \
    F(ssh_pki_import_pubkey_file) F(ssh_session_is_known_server) \
    F(ssh_session_update_known_hosts) F(ssh_string_free_char) F(ssh_userauth_password) \
    F(ssh_userauth_publickey)
// clang-format on

// libssh's calls. The module that links libssh (modules/sshmodule.cpp) hands them
// out, so that the program maps libssh and its cryptography only once an SFTP
// account or the key store is used.
struct TSshApi
{
#define VELMORA_SSH_MEMBER(name) decltype(&::name) name;
    VELMORA_SSH_CALLS(VELMORA_SSH_MEMBER)
#undef VELMORA_SSH_MEMBER
};

#define VELMORA_SSH_MODULE_ENTRY "VelmoraSshModule"

// The calls, with the module loaded (and libssh set up) on the first use; nullptr with
// the reason in error when the module or libssh is missing.
const TSshApi *SshApi(QString *error = nullptr);
// The calls; raises EFSError naming what is missing when they cannot be had.
const TSshApi &Ssh();
