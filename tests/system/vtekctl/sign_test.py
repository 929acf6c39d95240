"""vtekctl sign: payloads, and archives that somebody else signs.

    sign_test.py VTEKCTL
"""

import os
import tarfile
import zipfile

from vtekctl_case import CHASSIS, COMPONENT, DESCRIPTION, NEW, REFUSED, USAGE, VtekctlCase, main


class Sign(VtekctlCase):
    """Each payload is judged by `verify`, and by what its archive holds."""

    def setUp(self):
        super().setUp()
        self.make_chassis()
        self.payload = self.folder / "firmware.fwp"
        self.before = sorted(os.listdir(self.folder))

    def sign(self, *options, **settings):
        return self.run_vtekctl("sign", *self.recipe(), "-o", self.payload, *options, **settings)

    def assert_nothing_made(self):
        self.assertEqual(sorted(os.listdir(self.folder)), self.before)

    def assert_verified(self):
        verified = self.answer("verify", self.payload)
        self.assertEqual((verified["componentID"], verified["version"]), (COMPONENT, NEW))

    def test_takes_component_and_version_from_package_xml(self):
        self.assertEqual(self.done("sign", *self.recipe(), "-o", self.payload, *self.signer()),
                         f"made {self.payload}\n")
        self.assertEqual(self.answer("verify", self.payload)["chassisTypes"], [CHASSIS])
        self.assert_verified()

    def test_takes_component_and_version_from_options(self):
        self.done("inventory", "add", "31002", "8")
        component, version = ("--component", "31002"), ("--package-version", "9")
        for options, expected in (((*component, *version), ("31002", "9")), (component, ("31002", NEW)),
                                  (version, (COMPONENT, "9"))):
            self.sign(*self.signer(), *options)
            verified = self.answer("verify", self.payload)
            self.assertEqual((verified["componentID"], verified["version"]), expected)

    def test_makes_every_format(self):
        archive = self.folder / "archive"
        for name, opens, start in (("tar", tarfile.is_tarfile, b"manifest.xml"), ("zip", zipfile.is_zipfile, b"PK"),
                                   ("tar.gz", tarfile.is_tarfile, b"\x1f\x8b")):
            with self.subTest(name):
                self.done("sign", *self.recipe(), "--unsigned", "-o", archive, "--format", name)
                self.assertTrue(opens(archive))
                self.assertTrue(archive.read_bytes().startswith(start))
                self.assertEqual(self.sign(*self.signer(), "--format", name).returncode, 0)
                self.assert_verified()

    def test_makes_equal_payloads_from_equal_content(self):
        self.sign(*self.signer())
        first = self.payload.read_bytes()
        for path in (self.content / "release.txt", self.content / "images"):
            os.utime(path, (1, 1))
        self.sign(*self.signer())
        self.assertEqual(self.payload.read_bytes(), first)

    def test_uses_the_source_date_as_the_signing_time(self):
        begins = self.openssl("x509", "-noout", "-startdate", "-in", self.keys / "signer.pem")
        for moment, shown in (({}, begins.strip().removeprefix("notBefore=")),
                              ({"SOURCE_DATE_EPOCH": "1700000000"}, "Nov 14 22:13:20 2023 GMT")):
            self.sign(*self.signer(), environment=moment)
            self.assertIn(f"UTCTIME:{shown}", self.printed_signature(self.payload))

    def test_adds_intermediate_certificates(self):
        authority = ("-CA", self.keys / "authority.pem", "-CAkey", self.keys / "authority.key")
        new = ("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-days", "7")
        self.openssl(*new, *authority, "-subj", "/CN=Between", "-out", "between.pem", "-keyout", "between.key",
                     "-addext", "keyUsage=critical,keyCertSign,cRLSign")
        self.openssl(*new, "-CA", "between.pem", "-CAkey", "between.key", "-subj", "/CN=Signer", "-out", "signer.pem",
                     "-keyout", "signer.key", "-extensions", "usr_cert", "-addext", "keyUsage=digitalSignature",
                     "-addext", "extendedKeyUsage=codeSigning")
        signer = ("--certificate", self.folder / "signer.pem", "--key", self.folder / "signer.key")
        self.sign(*signer)
        self.assert_refused(231, "verify", self.payload)
        self.sign(*signer, "--chain", self.folder / "between.pem")
        self.assert_verified()

    def test_refuses_a_bad_source_date(self):
        for date in ("", "yesterday", "-1", "1 ", "99999999999"):
            ended = self.sign(*self.signer(), environment={"SOURCE_DATE_EPOCH": date})
            self.assertEqual((ended.returncode, ended.stderr.splitlines()[0]),
                             (USAGE, f"vtekctl: SOURCE_DATE_EPOCH is not a time in seconds: '{date}' (error 802)"))
        self.assert_nothing_made()

    def test_signs_in_two_steps(self):
        archive = self.folder / "firmware.tar"
        self.done("sign", *self.recipe(), "--unsigned", "-o", archive)
        signature = self.elsewhere_signed(archive)
        self.done("sign", *self.recipe(), "--signature", signature, "-o", self.payload)
        self.assert_verified()
        self.assertEqual(self.payload.read_bytes(), archive.read_bytes() + signature.read_bytes()
                         + signature.stat().st_size.to_bytes(8, "big"))

    def test_refuses_a_signature_that_does_not_fit(self):
        archive, other = self.folder / "firmware.tar", self.folder / "other"
        self.done("sign", *self.recipe(), "--unsigned", "-o", archive)
        other.write_text("another archive")
        fits = self.elsewhere_signed(archive).read_bytes()
        cases = {
            "of another archive": (225, self.elsewhere_signed(other).read_bytes()),
            "without the signer's certificate": (223, self.elsewhere_signed(archive, "-nocerts").read_bytes()),
            "with its content": (224, self.elsewhere_signed(archive, "-nodetach").read_bytes()),
            "not DER": (221, b"-----BEGIN CMS-----\n"),
            "cut": (221, fits[:-1]),
            "with bytes behind it": (221, fits + b"x"),
            "empty": (204, b""),
            "too long": (204, fits + bytes(70_000)),
        }
        data = self.folder / "signature"
        data.write_bytes(b"")
        self.before = sorted(os.listdir(self.folder))
        for name, (number, signature) in cases.items():
            with self.subTest(name):
                data.write_bytes(signature)
                self.assert_refused(number, "sign", *self.recipe(), "--signature", data, "-o", self.payload)
                self.assert_nothing_made()

    def test_refuses_data_that_is_not_signed_data(self):
        enveloped = self.folder / "firmware.cms"
        self.openssl("cms", "-data_create", "-binary", "-in", self.description, "-outform", "DER", "-out", enveloped)
        self.before = sorted(os.listdir(self.folder))
        self.assert_refused(222, "sign", *self.recipe(), "--signature", enveloped, "-o", self.payload)
        self.assert_nothing_made()

    def test_refuses_a_payload_without_a_signer(self):
        self.assert_refused(802, "sign", *self.recipe(), "-o", self.payload, status=USAGE,
                            saying="no signer: give --certificate and --key, or --signature")
        self.assert_nothing_made()

    def test_refuses_options_that_exclude_each_other(self):
        for wrong in ((*self.signer(), "--signature", "x"), (*self.signer(), "--unsigned"), self.signer()[:2],
                      self.signer()[2:], ("--unsigned", "--signature", "x")):
            with self.subTest(wrong):
                ended = self.sign(*wrong)
                self.assertEqual(ended.returncode, USAGE)
                self.assertTrue(ended.stderr.endswith(" (see vtekctl --help)\n"), ended.stderr)
        self.assert_nothing_made()

    def test_refuses_an_unknown_format(self):
        ended = self.sign(*self.signer(), "--format", "rar")
        self.assertEqual(ended.returncode, USAGE)
        self.assertIn("--format: rar not in {tar,tar.gz,zip}", ended.stderr)
        self.assert_nothing_made()

    def test_keeps_an_existing_payload_after_a_refusal(self):
        self.payload.write_text("old")
        self.assert_refused(802, "sign", *self.recipe(), "-o", self.payload, status=USAGE)
        self.assertEqual(self.payload.read_text(), "old")

    def test_refuses_content_that_no_chassis_accepts(self):
        cases = {"café": (602, REFUSED), "new\nline": (602, REFUSED), "manifest.xml": (802, USAGE)}
        for name, (number, status) in cases.items():
            with self.subTest(name):
                (self.content / name).write_text("")
                self.assert_refused(number, "sign", *self.recipe(), *self.signer(), "-o", self.payload, status=status)
                (self.content / name).unlink()
        (self.content / "link").symlink_to("release.txt")
        self.assert_refused(802, "sign", *self.recipe(), *self.signer(), "-o", self.payload, status=USAGE,
                            saying="is neither a regular file nor a folder")
        (self.content / "link").unlink()
        os.mkfifo(self.content / "fifo")
        self.assert_refused(802, "sign", *self.recipe(), *self.signer(), "-o", self.payload, status=USAGE,
                            saying="is neither a regular file nor a folder")
        self.assert_nothing_made()

    def test_refuses_incomplete_descriptions(self):
        for text in ("", "hello", "<SoftwareComponent vendorVersion='1'/>", DESCRIPTION.replace(NEW, ""),
                     DESCRIPTION.replace(NEW, "1 2"), DESCRIPTION.replace(f'componentID="{COMPONENT}"', ""),
                     "<!DOCTYPE a>" + DESCRIPTION.split("\n", 1)[1]):
            with self.subTest(text):
                self.description.write_text(text)
                self.assert_refused(802, "sign", *self.recipe(), *self.signer(), "-o", self.payload, status=USAGE)
        self.assert_nothing_made()

    def test_refuses_keys_that_do_not_sign(self):
        (self.folder / "garbage").write_text("-----BEGIN PRIVATE KEY-----\n")
        self.before = sorted(os.listdir(self.folder))
        for certificate, key, saying in (("authority.pem", "signer.key", "signer.key is not the key of "),
                                         ("signer.pem", "authority.key", "authority.key is not the key of "),
                                         ("signer.key", "signer.key", "no certificate in "),
                                         ("authority.crl", "signer.key", "no certificate in "),
                                         ("none", "signer.key", "open "),
                                         ("signer.pem", "signer.pem", "no private key in "),
                                         ("signer.pem", "none", "no private key in "),
                                         ("signer.pem", self.folder / "garbage", "no private key in ")):
            with self.subTest((certificate, key)):
                self.assert_refused(802, "sign", *self.recipe(), "--certificate", self.keys / certificate, "--key",
                                    self.keys / key, "-o", self.payload, status=USAGE, saying=saying)
        self.assert_nothing_made()

    def test_takes_an_archive_as_content(self):
        archive = self.folder / "content.zip"
        with zipfile.ZipFile(archive, "w") as content:
            content.writestr("images/boot.img", b"boot")
        self.content = archive
        self.assertEqual(self.sign(*self.signer()).returncode, 0)
        self.assert_verified()


main()
